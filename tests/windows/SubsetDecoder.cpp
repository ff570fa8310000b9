/*
 * Builds the same decoder body against the renamed windows/pxlib subset, as decodeWithSubset.
 */
#include "Decoders.h"

#include "util/PlatformFiles.h"

#include <cstdio>

// The renaming comes first.
#include "SubsetNames.h"

#include "../../windows/pxlib/paradox.h"

#define DECODER_NAME decodeWithSubset
#include "DecodeBody.inc"
