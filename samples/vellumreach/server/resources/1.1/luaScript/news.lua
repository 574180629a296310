-- Published by the server with resource set 1.1; the packaged game has no news.
serverNews = "Updated from the server: resource set 1.1"
