#pragma once

// The account's diaries: their names, tables and kinds.
// One program-wide instance lives from start-up to shutdown.
class clsDiaryMgr {
};
