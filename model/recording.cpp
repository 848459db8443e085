/*
 * Defines the shared model state: record pointers start null until allocated, and ImportLastSample
 * starts at -1, meaning no samples.
 */
#include "model/recording.h"

THRMType* ImportBuffer = nullptr;
TKVQType* Recording = nullptr;
TKVQ2Type* CompareRecording = nullptr;
THRMGenType* RecordingInfo = nullptr;
TTotType* RecordSetTotals = nullptr;
uint16_t MarkerCount = 0;
QStringList CommentLines;
int32_t LastSample = 0;
int32_t ImportLastSample = -1;
int32_t CompareLastSample = 0;
void* ResourceLibrary = nullptr;
