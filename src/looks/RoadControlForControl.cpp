/*
 * Deactivates the endless roads of each group once at start, skipping null entries; roadsForLevels
 * stays untouched.
 */
#include "looks/RoadControlForControl.h"

void RoadControlForControl::start() {
    if (developmentMode)
        return;
    for (const RoadSequences& group : roadsSequences) {
        for (eng::GameObject* road : group.roadsForEndless) {
            if (road)
                road->setActive(false);
        }
    }
}
