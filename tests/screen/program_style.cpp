// The screen tier shows the windows in the program's own look: the style
// the program puts in force at its start (see ConfigureApplication).

#include "widgets/combo_list_style.h"

#include <gtest/gtest.h>

namespace {

class ProgramStyle : public ::testing::Environment {
 public:
  void SetUp() override { InstallComboListStyle(); }
};

[[maybe_unused]] const ::testing::Environment* const kProgramStyle =
    ::testing::AddGlobalTestEnvironment(new ProgramStyle);

}  // namespace
