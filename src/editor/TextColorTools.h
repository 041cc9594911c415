#pragma once

#include <QString>
#include <optional>

// The editing bars' sixteen text colour tools and the colours they give, as
// stored colour values (red in the lowest byte); none for any other tool.
std::optional<qint32> TextColorOfTool(const QString& key);
