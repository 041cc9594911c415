#pragma once

// The shared helper procedures. The namespace modDeclarations is split by
// area, one header each; this header gathers them.
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsListViews.h"
#include "core/modDeclarationsTemplates.h"
#include "core/modDeclarationsText.h"
#include "core/modDeclarationsToolbars.h"
