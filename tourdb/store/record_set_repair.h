#pragma once
// Check and repair of the current record set: the header's tour count against
// the tour records in the file, and the totals recomputed from the records
// after a backup copy into DatasFolder + "Backup".

// True when the number of whole tour records differs from
// RecordSetTotals->TourCount. False when the file cannot be read.
bool CountTourRecords();

// 1 when the header was repaired, 0 when the set was consistent or nothing
// could be done (each case with its message).
int RepairRecordSet();
