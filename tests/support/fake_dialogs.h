#pragma once
// A dialog service for tests: records every message and question and answers
// questions and input boxes from queues the test fills.

#include "platform/dialog_service.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <functional>

class FakeDialogService : public DialogService {
 public:
  struct Shown {
    DialogKind kind;
    QString title;
    QString text;
  };

  FakeDialogService() { SetDialogService(this); }
  ~FakeDialogService() override { SetDialogService(nullptr); }

  void showMessage(DialogKind kind, const QString& title, const QString& text) override {
    showMessageWithButton(kind, title, text, MessageButton::Ok);
  }
  void showMessageWithButton(DialogKind kind, const QString& title, const QString& text,
                             MessageButton button) override {
    messages << Shown{kind, title, text};
    messageButtons << button;
    if (whenShown) whenShown(Shown(messages.last()));
  }
  DialogAnswer ask(DialogKind kind, const QString& title, const QString& text, DialogButtons buttons) override {
    questions << Shown{kind, title, text};
    if (whenShown) whenShown(Shown(questions.last()));
    buttonSets << buttons;
    return answers.isEmpty() ? DialogAnswer::Cancel : answers.dequeue();
  }
  bool inputText(const QString& title, const QString& prompt, QString& value) override {
    questions << Shown{DialogKind::Question, title, prompt};
    inputDefaults << value;
    if (inputs.isEmpty()) return false;
    value = inputs.dequeue();
    return true;
  }
  QString chooseOpenFile(const QString& title, const QString&, const QString&) override {
    questions << Shown{DialogKind::Question, title, QString()};
    return files.isEmpty() ? QString() : files.dequeue();
  }
  // Records the filter and the index it was opened with; a chosen file ends
  // with chosenFilterIndex when that is set (as if the user switched filter).
  QString chooseOpenFileWithFilter(const QString& title, const QString& folder, const QString& filter,
                                   int& filterIndex) override {
    openFilters << filter;
    openFilterIndexes << filterIndex;
    const QString file = chooseOpenFile(title, folder, filter);
    if (!file.isEmpty() && chosenFilterIndex > 0) filterIndex = chosenFilterIndex;
    return file;
  }
  QString chooseSaveFile(const QString& title, const QString&, const QString&) override {
    questions << Shown{DialogKind::Question, title, QString()};
    return files.isEmpty() ? QString() : files.dequeue();
  }

  // Pictures and files: the folder chooser answers from chosenFolders and
  // records where it started.
  QString chooseFolder(const QString& title, const QString& folder) override {
    questions << Shown{DialogKind::Question, title, QString()};
    folderStarts << folder;
    return chosenFolders.isEmpty() ? QString() : chosenFolders.dequeue();
  }
  QQueue<QString> chosenFolders;
  QStringList folderStarts;

  // Called while each message or question is up, for tests that read what
  // the windows behind the box show at that moment.
  std::function<void(Shown)> whenShown;

  QList<Shown> messages;
  QList<MessageButton> messageButtons;  // the button each message offered
  QList<Shown> questions;
  QList<DialogButtons> buttonSets;  // the buttons each question offered
  QQueue<DialogAnswer> answers;
  QQueue<QString> inputs;
  QStringList inputDefaults;  // what each input box proposed
  QQueue<QString> files;
  QStringList openFilters;
  QList<int> openFilterIndexes;
  int chosenFilterIndex = 0;
};
