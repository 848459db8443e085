/*
 * Checks the lifetime of the global records behind a recording. One call allocates the import
 * buffer, the recording, its info and the totals together, and one call frees them and sets their
 * pointers to null. The compare record has its own pair of calls to create and release it. The
 * globals outlive each test, so the tests either put back what they wrote or begin by bringing the
 * records into a known state.
 */
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/recording_model.h"

#include <gtest/gtest.h>

TEST(RecordingModel, AllocationHappensOnceAndKeepsTheLoadedData) {
  AllocateRecordingModel();
  // The addresses are kept because a second allocation that replaced a record would show as a
  // changed pointer.
  THRMType* const buffer = ImportBuffer;
  TKVQType* const recording = Recording;
  THRMGenType* const info = RecordingInfo;
  TTotType* const totals = RecordSetTotals;
  ASSERT_NE(buffer, nullptr);
  ASSERT_NE(recording, nullptr);
  ASSERT_NE(info, nullptr);
  ASSERT_NE(totals, nullptr);

  // Index MaxSamples is itself a valid element, so writing there also tests the upper end of the
  // array.
  Recording->Altitude[MaxSamples] = 812;
  RecordingInfo->Category = 4;
  RecordingInfo->Level = 2;
  CommentLines = QStringList{QStringLiteral("Notiz")};

  AllocateRecordingModel();
  EXPECT_EQ(ImportBuffer, buffer);
  EXPECT_EQ(Recording, recording);
  EXPECT_EQ(RecordingInfo, info);
  EXPECT_EQ(RecordSetTotals, totals);
  EXPECT_EQ(Recording->Altitude[MaxSamples], 812);
  EXPECT_EQ(RecordingInfo->Category, 4);
  EXPECT_EQ(RecordingInfo->Level, 2);
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("Notiz")});

  // Undone by hand: as the second call above keeps loaded data, a later allocation would not clear
  // these values for another test.
  Recording->Altitude[MaxSamples] = 0;
  RecordingInfo->Category = 0;
  RecordingInfo->Level = 0;
  CommentLines.clear();
}

TEST(RecordingModel, FreshRecordsStartZeroFilledEvenOnReusedMemory) {
  AllocateRecordingModel();
  // Dirty the records, free them and allocate again: the allocator may hand
  // back the same memory, which must not show through.
  Recording->Distance[MaxSamples] = 12.5;
  Recording->Comment[0] = QStringLiteral("Start: (08:00:00)");
  Recording->MarkerText[MaxMarkers] = QStringLiteral("Pass");
  ImportBuffer->HeartRate[17] = 140;
  // LapTime ends at LapArraySize - 1, unlike the sample arrays, which are used up to and including
  // MaxSamples.
  ImportBuffer->LapTime[LapArraySize - 1] = 3600;
  RecordingInfo->MaxHeartRate = 190;
  RecordingInfo->Category = 5;
  RecordingInfo->TourName = QStringLiteral("Runde");
  RecordSetTotals->TourCount = 9;
  CommentLines = QStringList{QStringLiteral("alt")};

  FreeRecordingModel();
  EXPECT_EQ(ImportBuffer, nullptr);
  EXPECT_EQ(Recording, nullptr);
  EXPECT_EQ(RecordingInfo, nullptr);
  EXPECT_EQ(RecordSetTotals, nullptr);
  EXPECT_EQ(CompareRecording, nullptr);

  AllocateRecordingModel();
  EXPECT_EQ(Recording->Distance[MaxSamples], 0.0);
  EXPECT_TRUE(Recording->Comment[0].isEmpty());
  EXPECT_TRUE(Recording->MarkerText[MaxMarkers].isEmpty());
  EXPECT_EQ(ImportBuffer->HeartRate[17], 0);
  EXPECT_EQ(ImportBuffer->LapTime[LapArraySize - 1], 0);
  EXPECT_EQ(RecordingInfo->MaxHeartRate, 0);
  EXPECT_EQ(RecordingInfo->Category, 0);
  EXPECT_EQ(RecordingInfo->Level, 0);
  EXPECT_TRUE(RecordingInfo->TourName.isEmpty());
  EXPECT_EQ(RecordSetTotals->TourCount, 0);
  // CommentLines is a list and not a pointer, so no null check covers it. It must be empty once
  // the model was freed and allocated again.
  EXPECT_TRUE(CommentLines.isEmpty());
}

TEST(RecordingModel, CompareRecordingIsAllocatedOnDemandAndReleasedToNull) {
  // Releasing first makes the test independent of a compare record left by earlier code.
  ReleaseCompareRecording();
  ASSERT_EQ(CompareRecording, nullptr);

  EnsureCompareRecording();
  ASSERT_NE(CompareRecording, nullptr);
  TKVQ2Type* const first = CompareRecording;
  CompareRecording->Latitude[MaxSamples] = 48.1;
  CompareRecording->Comment[3] = QStringLiteral("Gipfel");

  EnsureCompareRecording();  // present: kept as it is
  EXPECT_EQ(CompareRecording, first);
  EXPECT_EQ(CompareRecording->Latitude[MaxSamples], 48.1);
  EXPECT_EQ(CompareRecording->Comment[3], QStringLiteral("Gipfel"));

  ReleaseCompareRecording();
  EXPECT_EQ(CompareRecording, nullptr);
  ReleaseCompareRecording();  // releasing twice is harmless
  EXPECT_EQ(CompareRecording, nullptr);

  EnsureCompareRecording();
  // A record created after a release must not show the 48.1 or the "Gipfel" of the one before it.
  EXPECT_EQ(CompareRecording->Latitude[MaxSamples], 0.0);
  EXPECT_TRUE(CompareRecording->Comment[3].isEmpty());
  ReleaseCompareRecording();
}
