#pragma once

// Every kind of document object, for source files that work with several.
#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "objects/ObjectStore.h"
#include "objects/Scalars.h"
#include "objects/StreamObject.h"
