#pragma once
// Paying out a finished run: the run's gold goes to the purse once, whichever of the
// results screen's buttons (or the continue offer running out) asks first.
#include "platform/core/object.h"

namespace game {

// When the game manager still owes the last run: keeps the purse as it was in
// "OldScore" (the results screen counts up from it), works out the run's gold, adds it
// to "IngameCurrency", marks the run paid and counts one more run towards the next
// between-runs video ("PlayedTerms"). `doubled` false pays the plain amount even when
// the double-gold video was watched. Returns the gold paid, 0 when nothing was owed.
int PayOutRun(plat::Component& from, bool doubled = true);

}  // namespace game
