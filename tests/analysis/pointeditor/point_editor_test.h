#pragma once
// A loaded recording for the point editor's tests, with the main window and
// the dialogs faked and the registry in memory.

#include "analysis/pointeditor/point_editor_state.h"
#include "analysis/pointeditor/table_filling.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/temporary_home.h"

#include <vector>

class PointEditorTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    GPSCoordList.Clear();
  }
  void TearDown() override {
    GPSCoordList.Clear();
    EmptyRecordingTest::TearDown();
  }

  // Samples at these km with these altitudes (and every other series
  // empty), in the recording and the import buffer; loaded.
  void Load(const std::vector<double>& kms, const std::vector<int>& altitudes) {
    const int count = static_cast<int>(kms.size());
    LastSample = count - 1;
    ImportLastSample = count - 1;
    for (int i = 0; i < count; ++i) {
      Recording->Distance[i] = ImportBuffer->Distance[i] = kms[i];
      Recording->Altitude[i] = ImportBuffer->Altitude[i] = altitudes[i];
      Recording->Seconds[i] = 10 * i;
    }
    RecordingInfo->Distance = kms.back() - kms.front();
    Options.RecordingLoaded = true;
    Options.Modified = false;
  }
  // The same km for n samples 1 km apart from 0, at these altitudes.
  void LoadAltitudes(const std::vector<int>& altitudes) {
    std::vector<double> kms;
    for (std::size_t i = 0; i < altitudes.size(); ++i) kms.push_back(double(i));
    Load(kms, altitudes);
  }

  // The editor's state as it opens.
  PointEditorState Open() {
    PointEditorState state;
    PreparePointEditor(state);
    return state;
  }

  // A column's texts of rows 1..last.
  static QStringList Column(const PointEditorState& state, int column) {
    QStringList texts;
    for (int row = 1; row <= state.Table.LastRow(); ++row) texts << state.Table.Cell(row, column);
    return texts;
  }

  TemporaryHome home;
  FakeMainWindow main;
  FakeDialogService dialogs;
};
