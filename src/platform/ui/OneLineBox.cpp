#include "platform/ui/OneLineBox.h"

#include "platform/os/TextCut.h"
#include "platform/ui/LineEditIntake.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <algorithm>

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

// What of `incoming` a box of `longest` units takes between `before` and
// `after`, which both stay: as many whole letters as fit. A mark, a skin
// tone or a joiner that would make one letter with the last letter of
// `before` and does not fit is left out, not that letter with it; so is
// all of it when `before` and `after` fill the box.
QString fitting(QStringView before, QStringView incoming, QStringView after, qsizetype longest)
{
    if (before.size() + incoming.size() + after.size() <= longest) return incoming.toString();
    const qsizetype room = longest - after.size();
    if (room <= before.size()) return QString();
    const QString kept = os::cutToLength(before.toString().append(incoming), room);
    return kept.size() > before.size() ? kept.sliced(before.size()) : QString();
}

// The rules of a box. What the user brings in is cut to them before the box
// takes it in (filterIntake), which keeps the box's undo; as the box's
// validator they hold as well for a text the program sets or inserts,
// which the box asks about after the change with its whole new text and
// the cursor behind what was just put in. The box never breaks its rules,
// so whatever breaks one came with that text, which ends at the cursor:
// what stood behind the cursor stays.
class BoxRules : public QValidator {
public:
    explicit BoxRules(QLineEdit* box) : QValidator(box), held(box->text()) {}

    bool oneLine = false;
    int longest = -1;  // no limit below 0

    State validate(QString& text, int& position) const override
    {
        if (oneLine) keepFirstLine(text, position);
        if (longest >= 0) keepLength(text, position);
        // Always acceptable: the box now holds the text as it leaves here.
        held = text;
        return Acceptable;
    }

    // What the rules take of a text that comes in between `before` and
    // `after`: up to its first line break, as much as fits.
    QString takenIn(QStringView before, const QString& incoming, QStringView after) const
    {
        QString taken = incoming;
        if (oneLine) {
            if (const qsizetype found = firstLineBreak(taken); found >= 0) taken.truncate(found);
        }
        if (longest >= 0) taken = fitting(before, taken, after, longest);
        return taken;
    }

private:
    // The box's text as the last change left it; the box changes its text
    // only through here, so it is what the box held before the change asked
    // about.
    mutable QString held;

    // A line break goes from there up to the cursor.
    static void keepFirstLine(QString& text, int& position)
    {
        for (qsizetype found = firstLineBreak(text); found >= 0; found = firstLineBreak(text)) {
            const qsizetype end = position > found ? qsizetype(position) : text.size();
            text.remove(found, end - found);
            position = int(found);
        }
    }

    // What came in keeps as many whole letters as fit between the text that
    // stood before it and the text behind the cursor, which both stay as
    // they were.
    void keepLength(QString& text, int& position) const
    {
        if (text.size() <= longest) return;
        const qsizetype behind = text.size() - position;
        if (behind > longest) {
            text = os::cutToLength(text, longest);
            position = int(text.size());
            return;
        }
        const qsizetype stood = startThatStood(text, position, behind);
        const QStringView all(text);
        const QString taken =
            fitting(all.first(stood), all.sliced(stood, position - stood), all.sliced(position), longest);
        text = text.first(stood) + taken + text.sliced(position);
        position = int(stood + taken.size());
    }

    // How much of the start of `text` the box held before this change: what
    // it shares with the held text, up to the cursor and short of the held
    // text behind it, moved back off the first half of a surrogate pair
    // whose second half came in (an emoji pasted over another). None when
    // the box held more than its length (its text was there before the
    // length was set).
    qsizetype startThatStood(const QString& text, qsizetype position, qsizetype behind) const
    {
        const qsizetype most = std::min(position, held.size() - behind);
        if (most <= 0 || held.size() > longest) return 0;
        qsizetype same = std::mismatch(text.cbegin(), text.cbegin() + most, held.cbegin()).first - text.cbegin();
        if (same > 0 && same < text.size() && text.at(same - 1).isHighSurrogate() && text.at(same).isLowSurrogate())
            --same;
        return same;
    }
};

BoxRules& rulesOf(QLineEdit* box)
{
    if (const auto* rules = dynamic_cast<const BoxRules*>(box->validator())) return const_cast<BoxRules&>(*rules);
    auto* rules = new BoxRules(box);
    box->setValidator(rules);
    filterIntake(box, [rules = QPointer<BoxRules>(rules)](QStringView before, const QString& incoming,
                                                          QStringView after) {
        return rules ? rules->takenIn(before, incoming, after) : incoming;
    });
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
