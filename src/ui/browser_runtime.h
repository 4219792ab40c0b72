#pragma once

namespace railmate {

// What the embedded browser needs before the application object exists: contexts shared with
// the window system, and no sandbox when run as root (Chromium refuses to start otherwise).
void prepare_web_engine();

}  // namespace railmate
