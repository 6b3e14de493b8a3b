// Everything a program of the window system sees.
#pragma once

#include "pm_types.h"
#include "pm_win.h"
#include "pm_gpi.h"
#include "pm_heap.h"
#include "pm_kernel.h"
