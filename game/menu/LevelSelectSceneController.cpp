#include "game/menu/LevelSelectSceneController.h"
