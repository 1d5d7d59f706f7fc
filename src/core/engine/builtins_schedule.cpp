// Scheduling and counters: set_next_download, set_counter,
// update_script_variable, day_of_week.
#include "core/base/clock.h"
#include "core/engine/builtin_args.h"
#include "core/engine/processor.h"
#include "core/engine/routine_rules.h"
#include "core/storage/tdm.h"

namespace pw {

Variant TProcessor::SetNextDownload(TCInterp& in) {
    const auto args = ReadArgs<4>(in);
    const int32_t days = args[0].AsInteger();
    const int32_t hours = args[1].AsInteger();
    const int32_t minutes = args[2].AsInteger();
    const int32_t mode = args[3].AsInteger();
    const NextDownload next =
        ScheduleNextDownload({current_.NextDownloadDate, current_.NextDownloadTime}, days, hours,
                             minutes, mode, TheClock().Now());
    current_.NextDownloadDate = next.date;
    current_.NextDownloadTime = next.time;
    return Variant(int32_t{0});
}

Variant TProcessor::SetCounter(TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    counter_ = args[0].AsInteger();
    return Variant(int32_t{0});
}

Variant TProcessor::UpdateScriptVariable(TCInterp& in) {
    const auto args = ReadArgs<2>(in);
    UpdateVariable(current_.Variables, args[0].AsText(), args[1].AsText());
    Sync([this] { dm_.SaveVariables(current_.id, current_.Variables); });
    return Variant(int32_t{0});
}

Variant TProcessor::DayOfWeekRoutine(TCInterp& in) {
    const auto args = ReadArgs<1>(in);
    return Variant(int32_t{SafeDayOfWeek(args[0].AsInteger())});
}

}  // namespace pw
