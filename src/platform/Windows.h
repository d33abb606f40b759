#pragma once

// The one place where windows.h and the COM basics are included.
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <oleauto.h>
