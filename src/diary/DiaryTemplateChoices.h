#pragma once

#include <QString>
#include <vector>

// The account's templates (those not in the recycle bin) that a diary can
// take as its default, in the order they were made. Each choice carries
// its template's ID, so that a choice is stored by ID, never looked up by
// its caption.
struct DiaryTemplateChoice {
    long id = 0;
    QString caption;
};

// Throws when the templates cannot be read.
std::vector<DiaryTemplateChoice> AccountTemplateChoices();
