#include "diary/frmCalendar.h"

frmCalendar::frmCalendar() : ui::Form(QStringLiteral("frmCalendar"))
{
    setWindowTitle(QStringLiteral("Explore Diary"));
}
