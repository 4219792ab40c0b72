/*
 * Adjusts process-wide settings before Qt reads them, keeping browser flags that are already set
 * in the environment.
 */
#include "browser_runtime.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <unistd.h>

namespace railmate {

void prepare_web_engine() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (geteuid() != 0) return;
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags.contains("--no-sandbox")) return;
  // Trimming drops the leading blank left when the variable was unset.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
}

}  // namespace railmate
