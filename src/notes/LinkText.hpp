// The text of a link that a pass writes from a note's title, and where a written link's text opens.
#pragma once

#include <string>
#include <string_view>

namespace Vorlinde::Helpers::HelperMarkdown {

// `title` as the text of a Markdown link: a wiki link in it gives its alias, or its target
// when it has none ("[[Site Publish|Publish]] sites" gives "Publish sites"), a Markdown link
// or image gives its text ("The [other](other.md) plan" gives "The other plan"), and every
// bracket left that is not escaped yet gets a backslash ("a [b" gives "a \[b"). The result
// holds no link, so a link made with it never nests another one, and it is its own result.
std::string LinkText(std::string_view title);

// The position of the "[" that opens the link text ending at the end of `head` (the text
// before a link's "]("), passing over escaped brackets and balanced pairs inside the text;
// npos when there is none.
std::size_t LinkTextOpening(std::string_view head);

}  // namespace Vorlinde::Helpers::HelperMarkdown
