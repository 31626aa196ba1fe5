/*
 * Turns a game state into the text of its enumerator, or UNKNOWN for a value outside the four,
 * such as one cast from an integer.
 */
#include "core/GameState.h"

const char* gameStateName(GameState state) {
    switch (state) {
        case GameState::MENU:
            return "MENU";
        case GameState::INNER_CIRCLE_FANNING:
            return "INNER_CIRCLE_FANNING";
        case GameState::READY_FOR_SHOOT:
            return "READY_FOR_SHOOT";
        case GameState::INGAME:
            return "INGAME";
    }
    return "UNKNOWN";
}
