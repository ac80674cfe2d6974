// A cached component lookup answers what GetComponent answers, through every change of
// the object's components: added, marked for destruction, removed.
#include "platform/core/component_cache.h"
#include "platform/core/scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class Shape : public plat::Component {};
class Square : public Shape {};
class Other : public plat::Component {};

TEST(ComponentCache, FollowsTheObjectsComponents) {
    plat::Context ctx;
    plat::Scene scene{"test", ctx};
    plat::GameObject& o = scene.CreateObject("Holder");
    plat::ComponentCache<Shape> cache;
    Shape* first = nullptr;
    Shape* second = nullptr;
    struct Step {
        std::string what;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"no shape yet", [] {}},
        {"another kind added", [&] { o.AddComponent<Other>(); }},
        {"a derived shape added", [&] { first = &o.AddComponent<Square>(); }},
        {"a second shape behind it", [&] { second = &o.AddComponent<Shape>(); }},
        {"the first marked for destruction", [&] { scene.Destroy(*first); }},
        {"the first removed", [&] { scene.RunDestroy(); }},
        {"the second marked and removed", [&] {
             scene.Destroy(*second);
             scene.RunDestroy();
         }},
        {"a shape added again", [&] { o.AddComponent<Shape>(); }},
    };
    for (const Step& step : steps) {
        step.run();
        // Asked twice: the kept answer must match as well as the fresh one.
        EXPECT_EQ(cache.Get(o), o.GetComponent<Shape>()) << step.what;
        EXPECT_EQ(cache.Get(o), o.GetComponent<Shape>()) << step.what;
    }
    EXPECT_NE(cache.Get(o), nullptr);
}

}  // namespace
