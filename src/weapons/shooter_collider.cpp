#include "weapons/shooter_collider.h"
