// TRadioButtons: a cluster in which exactly one item is on; `value` is its index. Moving the
// cursor with the arrows turns the new item on.
#pragma once

#include "tv/cluster.h"

class TRadioButtons : public TCluster {
  public:
    using TCluster::TCluster;

    void draw() override;
    Boolean mark(int item) override;
    void movedTo(int item) override;
    void press(int item) override;
    // The cursor starts on the item that is on.
    void setData(void* rec) override;
};
