#include "platform/os/TextCut.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace os {

namespace {

// The last place at or before `at` that lies between two code points.
qsizetype codePointStartAtOrBefore(QStringView text, qsizetype at)
{
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate()) return at - 1;
    return at;
}

} // namespace

QString cutToLength(QStringView text, qsizetype units)
{
    if (units <= 0) return QString();
    if (text.size() <= units) return text.toString();
    // Whether a place lies between two letters depends on what comes before
    // it and on the code point that starts there: the text past that code
    // point is not looked at (a long text's preview stays cheap).
    const QStringView looked = text.first(std::min(text.size(), units + 2));
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, looked.constData(), looked.size());
    letters.setPosition(units);
    qsizetype end = units;
    if (!letters.isAtBoundary()) end = letters.toPreviousBoundary();
    // A single letter longer than the length: as much of it as fits in
    // whole code points, rather than nothing at all.
    if (end <= 0) end = codePointStartAtOrBefore(text, units);
    return text.first(end).toString();
}

} // namespace os
