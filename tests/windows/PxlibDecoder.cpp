/*
 * Builds the shared decoder body against the system pxlib, as decodeWithPxlib.
 */
#include "Decoders.h"

#include "util/PlatformFiles.h"

#include <cstdio>

extern "C" {
#include <paradox.h>
}

#define DECODER_NAME decodeWithPxlib
#include "DecodeBody.inc"
