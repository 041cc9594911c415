#include "platform/ui/OneLineBox.h"

#include <QLineEdit>
#include <QValidator>

namespace ui {

namespace {

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

qsizetype firstLineBreak(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isLineBreak(text.at(i))) return i;
    return -1;
}

// The box asks after every change with its whole new text and the cursor
// behind what was just put in. The box never holds a line break, so one
// found came with that text: it goes from the break up to the cursor, and
// what stood behind the cursor stays.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& text, int& position) const override
    {
        for (qsizetype found = firstLineBreak(text); found >= 0; found = firstLineBreak(text)) {
            const qsizetype end = position > found ? qsizetype(position) : text.size();
            text.remove(found, end - found);
            position = int(found);
        }
        return Acceptable;
    }
};

} // namespace

void keepToOneLine(QLineEdit* box) { box->setValidator(new OneLineValidator(box)); }

} // namespace ui
