/*
 * Writes a QTextDocument as plain text, so that two documents, or a document and a literal, can be
 * compared as strings. dump walks the paragraphs and their fragments, asks paraProps and charProps
 * for the formatting, and joins neighbouring fragments that read alike. Lengths come out in whole
 * twips whatever unit the document holds. fixture loads test data from the source tree, whose path
 * the build must define as a string literal.
 */
#pragma once

#include "platform/rtf/Properties.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>

// A readable description of a document's content and formatting, for
// comparing documents in tests. Each paragraph is a line:
//   [paragraph properties]"text"{character properties}"text"…
// Properties left at their defaults are omitted; runs whose descriptions are
// equal are merged.
namespace rtftest {

// The order of the entries is part of the format: the texts tests expect spell it out, as in
// "f=Arial,pt=12,b", so moving or renaming an entry changes them all.
inline QString charProps(const QTextCharFormat& f)
{
    QStringList p;
    const QStringList families = f.fontFamilies().toStringList();
    // Only the first family counts; fallback families are left out.
    if (!families.isEmpty()) p << QStringLiteral("f=") + families.first();
    if (f.hasProperty(QTextFormat::FontPointSize)) p << QStringLiteral("pt=") + QString::number(f.fontPointSize());
    if (f.hasProperty(QTextFormat::ForegroundBrush)) p << QStringLiteral("c=") + f.foreground().color().name();
    // A background can be set to NoBrush, which paints nothing, so it is described like one that
    // was never set.
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        p << QStringLiteral("bg=") + f.background().color().name();
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) p << QStringLiteral("super");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) p << QStringLiteral("sub");
    // Anything heavier than Medium is bold, so DemiBold counts and Medium does not.
    if (f.fontWeight() > QFont::Medium) p << QStringLiteral("b");
    if (f.fontItalic()) p << QStringLiteral("i");
    if (f.fontUnderline()) p << QStringLiteral("u");
    if (f.fontStrikeOut()) p << QStringLiteral("s");
    if (f.boolProperty(rtf::kProtected)) p << QStringLiteral("p");
    if (f.isAnchor()) p << QStringLiteral("href=") + f.anchorHref();
    if (f.isImageFormat()) {
        const QTextImageFormat img = f.toImageFormat();
        // Keeps only the part of the name before the first colon, so two pictures that differ only
        // after it read the same.
        p << QStringLiteral("img=") + img.name().section(QLatin1Char(':'), 0, 0);
        if (img.width() > 0) p << QStringLiteral("w=") + QString::number(qRound(img.width() * rtf::kTwipsPerUnit));
        if (img.height() > 0) p << QStringLiteral("h=") + QString::number(qRound(img.height() * rtf::kTwipsPerUnit));
        if (f.hasProperty(rtf::kObjectLabel)) p << QStringLiteral("label=") + f.stringProperty(rtf::kObjectLabel);
    }
    return p.join(QLatin1Char(','));
}

inline QString paraProps(const QTextBlock& b)
{
    QStringList p;
    const QTextBlockFormat f = b.blockFormat();
    // The mask drops the vertical flags. Left alignment is the default and adds nothing.
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight) p << QStringLiteral("right");
    else if (a & Qt::AlignHCenter) p << QStringLiteral("centre");
    else if (a & Qt::AlignJustify) p << QStringLiteral("justify");
    // Tested after rounding, so a margin under half a twip counts as none, while a negative
    // indent, such as fi=-360, is still written.
    if (const int li = qRound(f.leftMargin() * rtf::kTwipsPerUnit)) p << QStringLiteral("li=") + QString::number(li);
    if (const int ri = qRound(f.rightMargin() * rtf::kTwipsPerUnit)) p << QStringLiteral("ri=") + QString::number(ri);
    if (const int fi = qRound(f.textIndent() * rtf::kTwipsPerUnit)) p << QStringLiteral("fi=") + QString::number(fi);
    // A disc is the only style called a bullet; every other list style is described as numbered.
    if (const QTextList* list = b.textList())
        p << (list->format().style() == QTextListFormat::ListDisc ? QStringLiteral("bullet") : QStringLiteral("numbered"));
    return p.join(QLatin1Char(','));
}

inline QString dump(const QTextDocument& doc)
{
    QStringList lines;
    // Empty paragraphs are visited too and give a line of their own, "[]" when they have no
    // properties.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString line = QLatin1Char('[') + paraProps(b) + QLatin1Char(']');
        QString lastProps;
        QString pending;
        bool first = true;
        // Writes out the run collected so far. Before the first fragment there is none, and the
        // early return keeps an empty paragraph from getting a pair of quotes.
        auto flush = [&] {
            if (first) return;
            line += QLatin1Char('"') + pending + QLatin1Char('"');
            if (!lastProps.isEmpty()) line += QLatin1Char('{') + lastProps + QLatin1Char('}');
        };
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            QString text = frag.text();
            // These characters are spelled out so that a paragraph stays on one line and tabs and
            // objects can be seen in a failure message.
            text.replace(QChar::LineSeparator, QStringLiteral("\\n"));
            text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
            text.replace(QChar::ObjectReplacementCharacter, QStringLiteral("<obj>"));
            const QString props = charProps(frag.charFormat());
            // Qt starts a new fragment for any difference in format, even one that charProps does
            // not describe; joining them keeps such splits out of the dump.
            if (!first && props == lastProps) {
                pending += text;
                continue;
            }
            // Must come before lastProps and pending are overwritten, as flush reads both.
            flush();
            first = false;
            lastProps = props;
            pending = text;
        }
        // The last run has no following fragment to write it out.
        flush();
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

inline QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/rtf/") + QLatin1String(name));
    // A missing file gives an empty array and no message, so a test using it fails only at its own
    // comparison.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

} // namespace rtftest
