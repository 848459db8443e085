// The settings dialog on the screen, at both sizes of the run: the Legende
// page's symbol pictures and its list of pictures, the pages whose columns
// and texts must fit their place, and the font dialog: its colour list,
// its German style names and its closing by one Escape.

#include "screen_test.h"
#include "user_steps.h"

#include "render/image_lists.h"
#include "ui/settings/colours_page.h"
#include "ui/settings/font_colour_dialog.h"
#include "ui/settings/legend_page.h"
#include "ui/settings/settings_dialog_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

constexpr int kColoursEntry = 1;
constexpr int kLegendEntry = 2;
constexpr int kAnimationEntry = 9;

class SettingsOnScreenTest : public SettingsDialogTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    SettingsDialogTest::SetUp();
  }
};

// A click on the entry of the page list, as a user chooses a page.
void ChoosePage(TFormPagesDlg& dialog, int listIndex) {
  QListWidget* list = dialog.ListBox1;
  screen::UserClick(list->viewport(), Qt::LeftButton, list->visualItemRect(list->item(listIndex)).center());
  ASSERT_TRUE(screen::WaitUntil([&] { return dialog.Einstellungen->currentWidget() == dialog.TabSheet(listIndex); }));
  ASSERT_TRUE(screen::WaitForRepaint(&dialog));
}

// Symbol number n of the main image list drawn over a ground colour.
QImage SymbolOver(int number, const QColor& ground) {
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(ground);
  QPainter(&picture).drawImage(0, 0, BuiltInSymbolList().value(number - 1));
  return picture;
}

// True when the 16 x 16 picture shows somewhere in the screen's pixels.
bool Shows(const QImage& shown, const QImage& picture) {
  for (int y = 0; y + 16 <= shown.height(); ++y)
    for (int x = 0; x + 16 <= shown.width(); ++x)
      if (shown.copy(x, y, 16, 16) == picture) return true;
  return false;
}

int NotWhite(const QImage& picture) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != qRgb(255, 255, 255)) ++count;
  return count;
}

TEST_F(SettingsOnScreenTest, TheLegendShowsTheSymbolPicturesAndAListOfPictures) {
  Run([&](TFormPagesDlg& dialog) {
    ASSERT_TRUE(screen::WaitExposed(&dialog));
    ChoosePage(dialog, kLegendEntry);
    LegendPage* legend = dialog.FindPage<LegendPage>();
    for (int tag = 1; tag <= 8; ++tag) {
      SCOPED_TRACE("Image" + std::to_string(tag));
      const int number = Options.SymbolPictures[SymbolSlotOfTag(tag) - 1];
      const QImage expected = SymbolOver(number, Qt::white);
      dialog.findChild<QScrollArea*>(QStringLiteral("PageArea"))->ensureWidgetVisible(legend->Images[tag - 1]);
      ASSERT_TRUE(screen::WaitForRepaint(&dialog));
      ASSERT_GT(NotWhite(expected), 10) << "symbol " << number;
      EXPECT_TRUE(Shows(screen::ShownPixels(legend->Images[tag - 1]), expected)) << "symbol " << number;
    }

    // The list opens under the picture of slot 1; each entry is its picture.
    QLabel* image2 = legend->Images[1];
    screen::UserClick(image2);
    QComboBox* list = legend->ComboBox1;
    ASSERT_TRUE(screen::WaitUntil([&] { return list->isVisible(); }));
    screen::UserClick(list);
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(screen::WaitUntil([&] { return view->isVisible(); }));
    const QColor ground = view->palette().color(QPalette::Base);
    const int current = list->currentIndex();
    for (int entry : {0, 6, 14, 16, 41}) {
      if (entry == current) continue;
      SCOPED_TRACE("entry " + std::to_string(entry));
      const QModelIndex index = view->model()->index(entry, 0);
      view->scrollTo(index);
      ASSERT_TRUE(screen::WaitForRepaint(view->window()));
      const QRect item = view->visualRect(index);
      EXPECT_EQ(item.height(), 20);
      EXPECT_EQ(screen::ShownPixels(view->viewport(), QRect(item.topLeft(), QSize(16, 16))),
                SymbolOver(entry + 1, ground));
    }
    // Choosing an entry shows its picture in place of the old one.
    const QModelIndex chosen = view->model()->index(16, 0);
    view->scrollTo(chosen);
    ASSERT_TRUE(screen::WaitForRepaint(view->window()));
    screen::UserClick(view->viewport(), Qt::LeftButton, view->visualRect(chosen).center());
    ASSERT_TRUE(screen::WaitUntil([&] { return !view->isVisible() && !list->isVisible(); }));
    ASSERT_TRUE(screen::WaitForRepaint(&dialog));
    EXPECT_TRUE(Shows(screen::ShownPixels(image2), SymbolOver(17, Qt::white)));
    dialog.BitBtn2->click();
  });
}

// The open symbol list shows the ten entries its box asks for and scrolls to
// the others, instead of a pop-up over the whole screen height.
TEST_F(SettingsOnScreenTest, TheSymbolListShowsTenEntriesAtATime) {
  Run([&](TFormPagesDlg& dialog) {
    ASSERT_TRUE(screen::WaitExposed(&dialog));
    ChoosePage(dialog, kLegendEntry);
    LegendPage* legend = dialog.FindPage<LegendPage>();
    dialog.findChild<QScrollArea*>(QStringLiteral("PageArea"))->ensureWidgetVisible(legend->Images[0]);
    ASSERT_TRUE(screen::WaitForRepaint(&dialog));
    screen::UserClick(legend->Images[0]);
    QComboBox* list = legend->ComboBox1;
    ASSERT_TRUE(screen::WaitUntil([&] { return list->isVisible(); }));
    ASSERT_GE(list->count(), 42);
    screen::UserClick(list);
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(screen::WaitUntil([&] { return view->isVisible(); }));
    ASSERT_TRUE(screen::WaitForRepaint(view->window()));
    int whole = 0;
    for (int entry = 0; entry < list->count(); ++entry)
      if (view->viewport()->rect().contains(view->visualRect(view->model()->index(entry, 0)))) ++whole;
    EXPECT_EQ(whole, list->maxVisibleItems());
    EXPECT_LT(view->window()->height(), (list->maxVisibleItems() + 2) * 20);
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    // The chosen entry is among those shown.
    EXPECT_TRUE(view->viewport()->rect().intersects(view->visualRect(view->model()->index(list->currentIndex(), 0))));
    // A click on a shown entry closes the list.
    const QModelIndex chosen = view->indexAt(view->viewport()->rect().center());
    ASSERT_TRUE(chosen.isValid());
    screen::UserClick(view->viewport(), Qt::LeftButton, view->visualRect(chosen).center());
    ASSERT_TRUE(screen::WaitUntil([&] { return !view->isVisible() && !list->isVisible(); }));
    dialog.BitBtn2->click();
  });
}

// Every control of a page lies inside the visible page, without a sideways
// scroll bar at either screen size; every label shows its whole text.
void ExpectPageFits(TFormPagesDlg& dialog, int listIndex) {
  ChoosePage(dialog, listIndex);
  auto* area = dialog.findChild<QScrollArea*>(QStringLiteral("PageArea"));
  ASSERT_NE(area, nullptr);
  QWidget* page = dialog.TabSheet(listIndex);
  const QRect visible = area->viewport()->rect();
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
  for (QWidget* child : page->findChildren<QWidget*>()) {
    if (!child->isVisible() || child->objectName() == QLatin1String("qt_spinbox_lineedit")) continue;
    const QRect at(child->mapTo(area->viewport(), QPoint()), child->size());
    const QString name =
        child->objectName().isEmpty() ? QString::fromLatin1(child->metaObject()->className()) : child->objectName();
    EXPECT_LE(at.right(), visible.right()) << qPrintable(name) << " cut at the right edge";
    if (auto* label = qobject_cast<QLabel*>(child); label && !label->text().isEmpty()) {
      EXPECT_GE(label->width(), label->sizeHint().width()) << qPrintable(label->text());
    }
  }
}

TEST_F(SettingsOnScreenTest, TheColoursAndAnimationPagesFitTheirPlace) {
  Run([&](TFormPagesDlg& dialog) {
    ASSERT_TRUE(screen::WaitExposed(&dialog));
    for (int entry : {kColoursEntry, kAnimationEntry}) {
      SCOPED_TRACE(dialog.ListBox1->item(entry)->text().toStdString());
      ExpectPageFits(dialog, entry);
    }
    dialog.BitBtn2->click();
  });
}

// A paint device that keeps the texts drawn on it (as the style hands them
// to the painter, elided or whole) and nothing else.
class TextCatcher : public QPaintDevice {
 public:
  explicit TextCatcher(QSize size) : size_(size) {}
  QStringList Texts() const { return engine_.texts; }
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
      default:
        return QPaintDevice::metric(metric);
    }
  }

 private:
  struct Engine : QPaintEngine {
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return User; }
    QStringList texts;
  };
  QSize size_;
  mutable Engine engine_;
};

// Opens the font dialog of "Achsen" by a click, as a user does, and leaves
// the settings once it has been shown.
void ClickTheAxisFont(TFormPagesDlg& dialog, const bool& shown) {
  ASSERT_TRUE(screen::WaitExposed(&dialog));
  ChoosePage(dialog, kColoursEntry);
  screen::UserClick(dialog.FindPage<ColoursPage>()->AchsenFont);
  ASSERT_TRUE(screen::WaitUntil([&] { return shown; }));
  dialog.BitBtn2->click();
}

TEST_F(SettingsOnScreenTest, TheFontDialogShowsEachColourNameWhole) {
  bool shown = false;
  TFontColourDialog::SetShowHook([&](TFontColourDialog& fonts) {
    shown = true;
    ASSERT_TRUE(screen::WaitExposed(&fonts));
    QComboBox* colours = fonts.FontColour;
    // The closed box and the open list each have room for every name.
    QStyleOptionComboBox option;
    option.initFrom(colours);
    const QRect field =
        colours->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, colours);
    for (int i = 0; i < colours->count(); ++i)
      EXPECT_LE(colours->fontMetrics().horizontalAdvance(colours->itemText(i)) + colours->iconSize().width(),
                field.width())
          << qPrintable(colours->itemText(i));
    screen::UserClick(colours);
    QAbstractItemView* list = colours->view();
    ASSERT_TRUE(screen::WaitUntil([&] { return list->isVisible(); }));
    // The texts the open list draws, each whole, scrolled to in turn (the
    // list shows ten rows at a time).
    for (int i = 0; i < colours->count(); ++i) {
      list->scrollTo(list->model()->index(i, colours->modelColumn()));
      TextCatcher drawn(list->viewport()->size());
      list->viewport()->render(&drawn);
      EXPECT_TRUE(drawn.Texts().contains(colours->itemText(i))) << qPrintable(drawn.Texts().join(QLatin1Char('|')));
    }
    screen::UserKey(list, Qt::Key_Escape);
    ASSERT_TRUE(screen::WaitUntil([&] { return !list->isVisible(); }));
    fonts.reject();
  });
  Run([&](TFormPagesDlg& dialog) { ClickTheAxisFont(dialog, shown); });
  TFontColourDialog::SetShowHook({});
  EXPECT_TRUE(shown);
}

// The style list of the font dialog draws the styles' German names.
TEST_F(SettingsOnScreenTest, TheFontDialogNamesTheStylesInGerman) {
  LooseSettings.AnnotationFont = {QStringLiteral("Liberation Sans"), 10, 0, true, false};
  bool shown = false;
  TFontColourDialog::SetShowHook([&](TFontColourDialog& fonts) {
    shown = true;
    ASSERT_TRUE(screen::WaitExposed(&fonts));
    const QStringList english = QFontDatabase::styles(fonts.FontChoice->currentFont().family());
    ASSERT_TRUE(english.contains(QStringLiteral("Bold")));
    QListView* styles = nullptr;
    for (QListView* list : fonts.FontChoice->findChildren<QListView*>())
      if (list->model()->rowCount() == english.size() &&
          list->model()->index(0, 0).data().toString() == english.value(0))
        styles = list;
    ASSERT_NE(styles, nullptr);
    ASSERT_TRUE(screen::WaitForRepaint(&fonts));
    TextCatcher drawn(styles->viewport()->size());
    styles->viewport()->render(&drawn);
    const QStringList texts = drawn.Texts();
    for (const char* german : {"Standard", "Fett", "Kursiv", "Fett Kursiv"})
      EXPECT_TRUE(texts.contains(QString::fromUtf8(german)))
          << german << ": " << qPrintable(texts.join(QLatin1Char('|')));
    for (const char* name : {"Regular", "Bold", "Italic", "Bold Italic"})
      EXPECT_FALSE(texts.contains(QLatin1String(name))) << name;
    // The box above the list names the chosen style.
    QStringList boxes;
    for (QLineEdit* box : fonts.FontChoice->findChildren<QLineEdit*>()) boxes << box->text();
    EXPECT_TRUE(boxes.contains(QStringLiteral("Fett"))) << qPrintable(boxes.join(QLatin1Char('|')));
    fonts.reject();
  });
  Run([&](TFormPagesDlg& dialog) { ClickTheAxisFont(dialog, shown); });
  TFontColourDialog::SetShowHook({});
  EXPECT_TRUE(shown);
}

}  // namespace

namespace {

// One Escape closes the font dialog with nothing changed; Qt's font choice
// inside it, a dialog itself, does not close on its own and leave the
// dialog empty around it.
TEST_F(SettingsOnScreenTest, OneEscapeClosesTheFontDialog) {
  LooseSettings.AnnotationFont = {QStringLiteral("Liberation Sans"), 10, 0, true, false};
  bool shown = false;
  bool choiceLeftAlone = false;
  bool closed = false;
  TFontColourDialog::SetShowHook([&](TFontColourDialog& fonts) {
    shown = true;
    ASSERT_TRUE(screen::WaitExposed(&fonts));
    fonts.activateWindow();
    ASSERT_TRUE(screen::PumpUntil([&fonts] { return fonts.isActiveWindow(); }));
    // The key goes where the dialog puts the focus first: into the choice.
    ASSERT_TRUE(fonts.FontChoice->isAncestorOf(QApplication::focusWidget()));
    screen::UserKey(&fonts, Qt::Key_Escape);
    ASSERT_TRUE(screen::PumpUntil([&fonts] { return !fonts.isVisible() || fonts.FontChoice->isHidden(); }));
    choiceLeftAlone = !fonts.FontChoice->isHidden();
    closed = !fonts.isVisible();
  });
  QFont before;
  QFont after;
  Run([&](TFormPagesDlg& dialog) {
    QLineEdit* edit = nullptr;
    ASSERT_TRUE(screen::WaitExposed(&dialog));
    ChoosePage(dialog, kColoursEntry);
    edit = dialog.FindPage<ColoursPage>()->AchsenFont;
    before = edit->font();
    screen::UserClick(edit);
    ASSERT_TRUE(screen::WaitUntil([&] { return shown; }));
    after = edit->font();
    dialog.BitBtn2->click();
  });
  TFontColourDialog::SetShowHook({});
  ASSERT_TRUE(shown);
  EXPECT_TRUE(choiceLeftAlone) << "the first Escape emptied the dialog";
  EXPECT_TRUE(closed) << "one Escape left the dialog open";
  EXPECT_EQ(after, before);
}

}  // namespace
