#pragma once
// The rules the import applies to a distance counter's samples: glitches,
// restarts and drop-outs told by the values after them (RiddenDistance), and
// stops, glitches and the held maximum decided by the steps
// (RiddenImportSeconds). On in the program. Off only where their cost is
// measured against the readers alone (bench/): the counter's values then
// stand as read, and the readers' own speeds give the riding time and the
// maximum.
inline bool ImportCounterRulesOn = true;
