/*
 * Gives the phases of play fixed integer values and declares their text form.
 */
#pragma once

enum class GameState : int {
    MENU = 0,
    INNER_CIRCLE_FANNING = 1,
    READY_FOR_SHOOT = 2,
    INGAME = 3,
};

const char* gameStateName(GameState state);
