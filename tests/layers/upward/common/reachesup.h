#pragma once
// A header of the lowest layer that reaches up to the window: the layer check must refuse it.
#include "app/window.h"
