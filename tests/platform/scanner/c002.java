a """
 abc