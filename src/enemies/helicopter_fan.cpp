#include "enemies/helicopter_fan.h"
