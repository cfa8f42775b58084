"""
  hello
    world
  """