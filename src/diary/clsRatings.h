#pragma once

// The account's day ratings with their colours.
// One program-wide instance lives from start-up to shutdown.
class clsRatings {
};
