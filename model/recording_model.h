#pragma once
// Lifetime of the model records behind the globals of recording.h. The big
// records are allocated once for the whole run so that neither an import nor a
// drawing allocates per sample.

// Allocates ImportBuffer, Recording, RecordingInfo and RecordSetTotals,
// zero-filled, and resets the recording's classes and comment lines. Records
// that already exist are kept: calling it again does nothing to them.
void AllocateRecordingModel();

// Releases everything AllocateRecordingModel and EnsureCompareRecording
// allocated and leaves the pointers null.
void FreeRecordingModel();

// The comparison loader, concatenation and merge need the second recording:
// allocates it zero-filled when it is absent, keeps it otherwise.
void EnsureCompareRecording();

// Frees the second recording (concatenation and merge do so when they end).
void ReleaseCompareRecording();
