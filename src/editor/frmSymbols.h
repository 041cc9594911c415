#pragma once

#include "platform/ui/Form.h"

#include <QString>

// The insert-symbol dialog: shown modally with the selection's font, it
// hands back a character and the font the user chose. It stays loaded and
// hidden between uses.
class frmSymbols : public ui::Form {
    Q_OBJECT
public:
    frmSymbols();

    // The font in use: set by the caller before the show, changed by the
    // user's choice of font, read by the caller afterwards.
    QString CurrentFontName() const { return currentFontName_; }
    void CurrentFontName(const QString& name) { currentFontName_ = name; }
    // The character picked; "" when none was.
    QString Results() const;

private:
    QString currentFontName_;
};
