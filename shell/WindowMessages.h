// The program's own window messages, with their fixed numbers.
#pragma once

#include "shell/Win.h"

// Main window
#define WM_TRAYICON_NOTIFY 10001  // wParam icon id 150, lParam mouse message
#define WM_SPLITTER_MOVED 10002   // lParam: signed horizontal move of the bar in pixels (sent)
#define WM_SHOW_PAGE 10035        // wParam page id; result 0 shown, 1 refused (sent)

// File jobs: workers, progress windows, the two encryption pages and the exit sequence
#define WM_JOB_FINISHED 10040          // worker -> its progress window (posted)
#define WM_ENCRYPTION_PAGE_BUSY 10045  // decryption worker -> encryption page (posted)
#define WM_DECRYPTION_PAGE_BUSY 10050  // encryption worker -> decryption page (posted)
#define WM_JOB_ABORT 10055             // exit sequence -> progress window (sent)
#define WM_JOB_SUSPEND 10060           // exit sequence -> progress window (sent)
#define WM_JOB_RESUME 10065            // exit sequence -> progress window (sent)

// Check for updates page: wParam 1 when the check has finished (posted by its worker)
#define WM_UPDATE_LOG 10030
