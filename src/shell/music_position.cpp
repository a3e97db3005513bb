#include "shell/music_position.h"

#include "sound/player.h"

unsigned musicPosition()
{
    return playerPosition();
}
