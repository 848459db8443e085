// The Moodmeter panel beside a ride: opened over the values bar, fed by the
// ride animation's host, its traces left alone during a presentation.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/presentation/ani_face_opening.h"
#include "mainwindow/presentation/presentation.h"
#include "mainwindow/presentation/ride_animation.h"
#include "model/make_free.h"
#include "model/recording_model.h"
#include "support/options_guard.h"
#include "ui/aniface/form_ani_face.h"
#include "widgets/trace_control.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QToolBar>

// Takes one face panel from creation through value updates and trace switching to its closing.
// AnimationFace() is null before OpenAnimationFace() and again after CloseAnimationFace(), so a
// pointer taken in between must not be used past the close. The form lives in an inner scope,
// which ends it before MakeFree() runs.
TEST(AniFaceOpening, ThePanelSitsInTheValuesBarAndTakesTheRidesValues) {
  OptionsGuard guard;
  AllocateRecordingModel();
  Options.CompareMode = false;
  {
    TFormTrailvex form;
    EXPECT_EQ(AnimationFace(), nullptr);
    RideAnimationHost host;
    host.ShowFaceValues(120, 2, 0, 0, 10, 0);  // no panel: nothing happens

    ASSERT_TRUE(OpenAnimationFace());
    TFormAniFace* face = AnimationFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->parentWidget(), form.SpeedBar3);
    EXPECT_EQ(face->size(), form.SpeedBar3->size());

    host.ShowFaceValues(300, 3, 0, 0, 12.5, 0);
    EXPECT_EQ(face->LPuls->text(), QStringLiteral("44 P/min"));
    EXPECT_EQ(face->LastFace, 3);

    host.SetFaceScopesActive(false);
    EXPECT_FALSE(face->Scope1->Active());
    // An active presentation makes the request to switch the traces on go unheeded. The same call
    // is repeated once the flag is cleared, which shows that the flag alone held it back.
    Presentation().Active = true;
    host.SetFaceScopesActive(true);
    EXPECT_FALSE(face->Scope1->Active());
    Presentation().Active = false;
    host.SetFaceScopesActive(true);
    EXPECT_TRUE(face->Scope1->Active());

    CloseAnimationFace();
    EXPECT_EQ(AnimationFace(), nullptr);
  }
  MakeFree();
}
