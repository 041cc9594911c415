#include "editor/frmJump.h"

frmJump::frmJump() : ui::Form(QStringLiteral("frmJump"))
{
    setWindowTitle(QStringLiteral("Open a Specific Date"));
}

// The date chooser is not there yet, so no date is ever picked.
QString frmJump::NewDate() const { return {}; }
