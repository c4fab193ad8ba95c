#include "content/menu/MenuContent.h"

namespace ds::content {

// Lines end in runs of blanks: they read as pauses while the story is typed.
const char* const kIntroStoryEn =
    "The city has turned into a zombie world.   \n"
    "Outside the city, many warehouses are full of zombies.   \n"
    "Their owners hire people like me to clear them out   \n"
    "and win the warehouses back.    \n"
    "The warehouse I was commissioned for feels different.   \n"
    "Something else seems to be inside.   \n"
    "But a job is a job.   \n"
    "I'm going in to clean it anyway.";

const char* const kIntroStoryKo =
    "도시는 좀비 세상이 되었다.     \n"
    "도시 밖의 수많은 창고도 좀비로 가득하다.  \n"
    "\n"
    "창고 주인들은 좀비를 쓸어내고 창고를 되찾을 사람을 고용한다.   \n"
    "이번에 의뢰받은 창고에는 무언가 다른 것이 있는 것 같다.    \n"
    "\n"
    "그래도 일은 일이다. 돈을 받았으니까.  \n"
    "어쨌든 청소하러 간다.";

}  // namespace ds::content
