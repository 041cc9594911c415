#include "platform/ui/OneLineBox.h"

#include "platform/os/TextCut.h"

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
// behind what was just put in. The box never breaks its rules, so whatever
// breaks one came with that text, which ends at the cursor: what stood
// behind the cursor stays.
class BoxRules : public QValidator {
public:
    using QValidator::QValidator;

    bool oneLine = false;
    int longest = -1;  // no limit below 0

    State validate(QString& text, int& position) const override
    {
        if (oneLine) keepFirstLine(text, position);
        if (longest >= 0) keepLength(text, position);
        return Acceptable;
    }

private:
    // A line break goes from there up to the cursor.
    static void keepFirstLine(QString& text, int& position)
    {
        for (qsizetype found = firstLineBreak(text); found >= 0; found = firstLineBreak(text)) {
            const qsizetype end = position > found ? qsizetype(position) : text.size();
            text.remove(found, end - found);
            position = int(found);
        }
    }

    // What came in keeps as many whole letters as fit before the text that
    // stands behind the cursor.
    void keepLength(QString& text, int& position) const
    {
        if (text.size() <= longest) return;
        const QString behind = text.mid(position);
        if (behind.size() > longest) {
            text = os::cutToLength(text, longest);
            position = int(text.size());
            return;
        }
        const QString before = os::cutToLength(QStringView(text).first(position), longest - behind.size());
        text = before + behind;
        position = int(before.size());
    }
};

BoxRules& rulesOf(QLineEdit* box)
{
    if (const auto* rules = dynamic_cast<const BoxRules*>(box->validator())) return const_cast<BoxRules&>(*rules);
    auto* rules = new BoxRules(box);
    box->setValidator(rules);
    return *rules;
}

} // namespace

void keepToOneLine(QLineEdit* box) { rulesOf(box).oneLine = true; }

void keepToLength(QLineEdit* box, int units)
{
    rulesOf(box).longest = units;
    // The box's own limit would cut first, inside a letter.
    box->setMaxLength(32767);
}

} // namespace ui
