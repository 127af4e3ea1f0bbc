// runtime/log_alert.cpp -- ALERT lines straight into the open log file.
#include "runtime/log_alert.h"

#include <atomic>

static std::atomic<FILE*> alert_file{nullptr};

void log_alert_set_file(FILE* file)
{
    alert_file.store(file);
}

FILE* log_alert_file()
{
    return alert_file.load();
}

void log_alert(const char* text)
{
    FILE* file = alert_file.load();
    if (!file)
        return;
    fputs("ALERT: ", file);
    fputs(text, file);
    fputc('\n', file);
    fflush(file);
}
