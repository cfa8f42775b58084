"abc
def"