#pragma once

#include "platform/ui/Form.h"

// The calendar explorer of the daily diary: a modeless window over the
// main window showing the current diary's days.
class frmCalendar : public ui::Form {
    Q_OBJECT
public:
    frmCalendar();

    // True opens it on the month view, False on the list of days.
    bool CalendarMode() const { return calendarMode_; }
    void CalendarMode(bool value) { calendarMode_ = value; }

private:
    bool calendarMode_ = true;
};
