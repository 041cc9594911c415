#pragma once

// The account's auto-correct word list, applied while typing.
// One program-wide instance, created once the account has logged in.
class clsAutoCorrect {
};
