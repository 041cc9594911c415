#include "editor/frmSymbols.h"

frmSymbols::frmSymbols() : ui::Form(QStringLiteral("frmSymbols"))
{
    setWindowTitle(QStringLiteral("Insert Symbol"));
}

// The character grid is not there yet, so no character is ever picked.
QString frmSymbols::Results() const { return {}; }
