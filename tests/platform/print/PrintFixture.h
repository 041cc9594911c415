#pragma once

#include "platform/print/PrintEngine.h"
#include "platform/ui/Interaction.h"
#include "support/QtPrinters.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

// An engine that prints to PDF files in a folder of its own, and the
// poppler tools to read what it wrote.
class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString file(const QString& name) const { return dir_.filePath(name); }
    // Prints the finished document to `name`; the path.
    QString printTo(const QString& name);

    // pdftotext -layout of the whole file, or of one page (1-based).
    static QString pdfText(const QString& pdf, int page = 0);
    // The value of one pdfinfo field ("Pages", "Page size" …).
    static QString pdfInfo(const QString& pdf, const QString& field);
    static int pdfPages(const QString& pdf);
    // The font names pdffonts lists.
    static QStringList pdfFonts(const QString& pdf);
    // Page `page` rendered at `dpi` in grey (pdftoppm).
    QImage pdfPage(const QString& pdf, int page, int dpi = 72);

    // The words of a page with their boxes in points (pdftotext -bbox).
    struct Word {
        QString text;
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };
    static std::vector<Word> pdfWords(const QString& pdf, int page);
    // The first word with this text; a word with an empty text when none.
    static Word findWord(const std::vector<Word>& words, const QString& text);

    // Rows of text lines on a page, without blank lines.
    static QStringList lines(const QString& text);

    QTemporaryDir dir_;
    ui::RecordingHook hook_;
    print::PrintEngine engine_;
};
