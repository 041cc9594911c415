/*
 * Defines the one gFlags object that the whole program shares.
 */
#include "core/ProgramFlags.h"

ProgramFlags gFlags;
