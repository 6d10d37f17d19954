/*
 * Adapts the framework's global break flag to BreakSource; take() swaps in 0, so a break is
 * reported once.
 */
#include "link/break_source.h"

#include "core/system_error.h"

namespace {
class UserBreak : public BreakSource {
  public:
    bool take() override { return TSystemError::ctrlBreakHit.exchange(0) != 0; }
    void clear() override { TSystemError::ctrlBreakHit = 0; }
};
}  // namespace

BreakSource& userBreak() {
    static UserBreak source;
    return source;
}
