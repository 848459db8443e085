/*
 * Resolves what a drawing looks up through its context: fonts, pictures, kept texts, progress and
 * the current context itself. Texts are stored before a sink gets them, so a context without sinks
 * still answers for them. One pointer names the installed context for the whole program; while it
 * is null, a default built on first use stands in and gets its folders anew at each request.
 * Guards save and restore that pointer, so nested ones must end in reverse order.
 */
#include "render/render_context.h"

#include "model/options.h"
#include "model/user_symbols.h"
#include "render/image_lists.h"
#include "render/program_folders.h"

#include <QCoreApplication>

// The lowest byte is red: 0x00FF8000 gives red 0, green 128, blue 255.
QColor ColorFromBgr(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

ChartFont ChartFontFromSetting(const ChartFontSetting& setting) {
  ChartFont font;
  font.Font = QFont(setting.Name.isEmpty() ? QStringLiteral("Arial") : setting.Name);
  font.Font.setPointSize(setting.Size > 0 ? setting.Size : 9);
  font.Font.setBold(setting.Bold);
  font.Font.setItalic(setting.Italic);
  font.Color = ColorFromBgr(setting.Color);
  return font;
}

// The fonts are taken from the settings as they stand now; a later change of the settings does not
// reach this context.
RenderContext::RenderContext()
    : AxisFont(ChartFontFromSetting(LooseSettings.AnnotationFont)),
      CommentFont(ChartFontFromSetting(LooseSettings.HeadingFont)),
      TitleFont(ChartFontFromSetting(LooseSettings.TitleFont)),
      UserSymbols(&imgBen) {}

QImage RenderContext::ListPicture(const QVector<QImage>& list, int index) {
  if (index < 0 || index >= list.size()) return QImage();
  return list[index];
}

QImage RenderContext::SymbolPicture(int number) const {
  if (number >= 1 && number <= 42) return ListPicture(Symbols, number - 1);
  if (number >= 43 && UserSymbols) return UserSymbols->Symbol(number - 43);
  return QImage();
}

void RenderContext::SetPanelText(int panel, const QString& text) {
  panels_[panel] = text;
  if (PanelSink) PanelSink(panel, text);
}

void RenderContext::SetLabelText(const QString& name, const QString& text) {
  labels_[name] = text;
  if (LabelSink) LabelSink(name, text);
}

QString RenderContext::LabelText(const QString& name) const {
  // A set LabelSource replaces the kept text even when it answers with an empty string.
  if (LabelSource) return LabelSource(name);
  return labels_.value(name);
}

void RenderContext::ReportProgress(int position) {
  // Moving a progress bar for every one of up to 55,000 samples costs more
  // than the drawing; forward only visible steps.
  const bool forward = lastProgress_ < 0 || position < lastProgress_ ||
                       position - lastProgress_ >= (ProgressStep > 0 ? ProgressStep : 1);
  if (!forward) return;
  // Only a forwarded position becomes the new reference, so small moves add up: with a step of
  // 250, the positions 0, 100 and 250 forward 0 and 250.
  lastProgress_ = position;
  const auto& sink = Options.ForTourDatabase ? TourDatabaseProgress : MainProgress;
  if (sink) sink(position);
}

void RenderContext::UncheckBackgroundPicture() {
  View.BackgroundPicture = false;
  if (MenuCheckChanged) MenuCheckChanged(QStringLiteral("HintergrundAusblenden1"), false);
}

namespace {
RenderContext* gInstalled = nullptr;

// Dialogs and thumbnails draw outside the main window's drawing; they show
// the same built-in pictures as the charts.
RenderContext& DefaultContext() {
  static RenderContext context = [] {
    RenderContext filled;
    FillImageLists(filled);
    return filled;
  }();
  return context;
}

// The executable's folder does not move while the program runs; it is known
// once the application exists.
QString ProgramFolderOnce() {
  static QString folder;
  // Asked before the application exists, this returns an empty string and tries again at the next
  // call.
  if (folder.isEmpty() && QCoreApplication::instance())
    folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
  return folder;
}
}  // namespace

void FillProgramFolders(RenderContext& context) {
  context.ProgramFolder = ProgramFolderOnce();
  context.DataFolder = Options.BaseFolder;
}

RenderContext& CurrentRenderContext() {
  if (gInstalled) return *gInstalled;
  RenderContext& context = DefaultContext();
  FillProgramFolders(context);
  return context;
}

RenderContext* SetCurrentRenderContext(RenderContext* context) {
  RenderContext* previous = gInstalled;
  gInstalled = context;
  return previous;
}

ScopedRenderContext::ScopedRenderContext(RenderContext& context) : previous_(SetCurrentRenderContext(&context)) {}

ScopedRenderContext::~ScopedRenderContext() { SetCurrentRenderContext(previous_); }
