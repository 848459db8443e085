// Program entry. Until the main window exists the program prints its version.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Trailvex"));
  QCoreApplication::setOrganizationName(QStringLiteral("Orvexsoft"));
  std::printf("Trailvex %s\n", TRAILVEX_VERSION);
  return 0;
}
