/** d */
open /** e */ module m {}
